<?xml version="1.0" encoding="UTF-8"?>
<!-- The country page: its share of the collection, sample artists, every artist of the country and its
     publishers. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/Country">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <table class="facts">
          <tr><td class="name"><xsl:value-of select="$T_035"/></td><td><xsl:value-of select="@percent"/></td></tr>
        </table>
        <xsl:apply-templates select="SampleArtists"/>
        <xsl:apply-templates select="Artists"/>
        <xsl:if test="Publishers/Publisher">
          <h2><xsl:value-of select="$T_014"/></h2>
          <ul class="publishers">
            <xsl:for-each select="Publishers/Publisher">
              <li><xsl:call-template name="label-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
                <xsl:text> </xsl:text><span class="count"><xsl:value-of select="@num"/></span></li>
            </xsl:for-each>
          </ul>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
