<?xml version="1.0" encoding="UTF-8"?>
<!-- The publisher page: its country, web page, logo and profile, its albums, sample albums and artists. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/Label">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <xsl:call-template name="picture">
          <xsl:with-param name="path" select="Profile/Picture/@filename"/>
          <xsl:with-param name="class" select="'logo'"/>
        </xsl:call-template>
        <table class="facts">
          <xsl:if test="string(Profile/@country) != ''">
            <tr><td class="name"><xsl:value-of select="$T_055"/></td>
              <td><xsl:call-template name="country-link"><xsl:with-param name="name" select="Profile/@country"/></xsl:call-template></td></tr>
          </xsl:if>
          <xsl:if test="starts-with(Profile/WebPage/@url, 'http://') or starts-with(Profile/WebPage/@url, 'https://')">
            <tr><td class="name"><xsl:value-of select="$T_056"/></td>
              <td><a class="web" href="{Profile/WebPage/@url}"><xsl:value-of select="Profile/WebPage/@url"/></a></td></tr>
          </xsl:if>
        </table>
        <xsl:if test="string(Profile/LabelInfo) != ''">
          <div class="definition"><xsl:value-of select="Profile/LabelInfo" disable-output-escaping="yes"/></div>
        </xsl:if>
        <xsl:apply-templates select="SampleAlbums"/>
        <xsl:if test="Albums/Album">
          <h2><xsl:value-of select="$T_027"/></h2>
          <table class="list">
            <xsl:for-each select="Albums/Album">
              <tr><td><xsl:call-template name="command-link">
                    <xsl:with-param name="member" select="'ShowAlbumLink'"/>
                    <xsl:with-param name="argument" select="@albumid"/>
                    <xsl:with-param name="text" select="@name"/>
                  </xsl:call-template></td>
                <td><xsl:call-template name="artist-link">
                    <xsl:with-param name="name" select="@artist"/>
                    <xsl:with-param name="available" select="@availableartist"/>
                  </xsl:call-template></td>
                <td><xsl:if test="@year &gt; 0"><xsl:value-of select="@year"/></xsl:if></td>
                <td class="count"><xsl:value-of select="@totalitems"/></td></tr>
            </xsl:for-each>
          </table>
        </xsl:if>
        <xsl:apply-templates select="Artists | AdditionalArtists"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
