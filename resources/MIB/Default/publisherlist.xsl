<?xml version="1.0" encoding="UTF-8"?>
<!-- The publisher list: the page navigation, each publisher with its logo, country and number of albums, then
     the countries that have publishers. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/publisher-list">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_057"/>
      <xsl:with-param name="body">
        <xsl:call-template name="list-navigation"/>
        <div class="labels">
          <xsl:for-each select="publishers/publisher">
            <div class="label">
              <xsl:call-template name="picture">
                <xsl:with-param name="path" select="@picture"/>
                <xsl:with-param name="class" select="'logo'"/>
              </xsl:call-template>
              <xsl:call-template name="label-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
              <xsl:text> </xsl:text>
              <xsl:call-template name="country-link"><xsl:with-param name="name" select="@country"/></xsl:call-template>
              <span class="count"><xsl:value-of select="@count"/></span>
            </div>
          </xsl:for-each>
        </div>
        <h2><xsl:value-of select="$T_028"/></h2>
        <ul class="countries">
          <xsl:for-each select="countries/country">
            <li><xsl:choose>
                <xsl:when test="@id = '0'"><xsl:value-of select="@name"/></xsl:when>
                <xsl:otherwise><xsl:call-template name="country-link"><xsl:with-param name="name" select="@name"/></xsl:call-template></xsl:otherwise>
              </xsl:choose></li>
          </xsl:for-each>
        </ul>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
